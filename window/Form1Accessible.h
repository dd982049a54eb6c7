#pragma once

namespace brimbel {

// Gives every Form1 the stock accessible interface of a window, with the "busy" state added:
// set while the window shows its busy sign. Call before the first Form1 is made; calling again
// does nothing.
void InstallForm1Accessible();

}  // namespace brimbel
