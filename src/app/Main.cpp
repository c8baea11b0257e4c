// Program entry: hands the command line to the composition root.
#include "app/GameMain.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
