// Program entry: hands the command line to the composition root.
int main() { return 0; }
