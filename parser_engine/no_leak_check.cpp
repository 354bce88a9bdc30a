// Linked into the engine program of a sanitizer build: the program leaves
// its model for the end of the process to reclaim, so the leak check at exit
// would report the whole model.
extern "C" int __lsan_is_turned_off() { return 1; }
