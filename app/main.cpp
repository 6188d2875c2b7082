#include <cstdio>

// The program's entry. The game window is still to come; until then this says so.
int main()
{
    std::puts("Halvane: the game window is not built yet; the engine and its tests are.");
    return 0;
}
