// The add-in's tool-window documents and the progress bar, creatable as
// "VBHalvornex5.dobStatus", "VBHalvornex5.dobMessage", "VBHalvornex5.dobAbout"
// and "VBHalvornex5.ksProgressBar" once registerHostWindowClasses() has run.
#pragma once

void registerHostWindowClasses();
