/*
 * Holds the definitions of one counter and two string pointers, initially zero and null.
 */
#include "entry_state.h"

int32 refs = 0;
char* bindir = nullptr;
char* datadir = nullptr;
