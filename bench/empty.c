/* The least a program's start costs: a C program that does nothing, linked as the system
   links C programs. The start-up shape of bench/run measures sylk2tav against it. */
int main(void) { return 0; }
