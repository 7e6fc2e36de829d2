/* A linked list: the chain does not follow a pointer to a struct. */
struct node { double value; struct node *next; };
double second(struct node *list, double x)
{
    return list->next->value * x;
}
