#pragma once

namespace brimbel {

// Gives every Form1 the stock accessible interface of a window, with the "busy" state added:
// set while the window shows its busy sign. Form1 calls it first thing as it is made, before
// anything asks for its interface; calling again does nothing.
void InstallForm1Accessible();

}  // namespace brimbel
