#pragma once

namespace brimbel {

// Sets the platform for Qt to start on where the desktop leaves a choice; call before the
// QApplication is made.
void ChooseWindowSystem();

}  // namespace brimbel
