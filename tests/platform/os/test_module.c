/* Gives the module tests one function with a known result. */
int answer(void) { return 42; }
