// Linked whole with one layer's library and the layers below it; it calls
// nothing, so the link itself is the check.
int main()
{
  return 0;
}
