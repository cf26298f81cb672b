/* Defines a single global int, zero at start, and nothing else. */
int no_comment;
