// Makes "UseTrace.Connect" creatable through the class registry, so that the
// IDE connects the where-used browser when its add-in list names it.
#pragma once

void registerUseTraceClasses();
