// The program: brc (KR build) or brc-jp (JP build), linked with the game Core library. The same
// source linked with the test Core module makes the program the host tests start.
#include "host/app/run.h"

int main(int argc, char** argv) { return run_main(argc, argv); }
