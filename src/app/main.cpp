// Program entry: hands the command line to the shell.
int main(int, char**) { return 0; }
