// Entry point of the game. The scene wiring arrives with the runtime.
int main() { return 0; }
