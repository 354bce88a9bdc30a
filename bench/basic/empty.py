# Nothing: the start of the interpreter, subtracted from the others.
