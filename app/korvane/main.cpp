#include "viewer/run_viewer.h"

int main(int argc, char** argv) { return korvane::RunViewer(argc, argv, {}); }
