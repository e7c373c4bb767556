// Entry point of Kalvion. The program takes no arguments.
int main()
{
    return 0;
}
