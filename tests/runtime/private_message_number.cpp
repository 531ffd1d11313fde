// Exits with the number of the runtime's private window message in this
// process, so that a test can compare the numbers of separate starts.
#include <windows.h>

#include "runtime/private_messages.h"

int main() { return static_cast<int>(PrivateMessageNumber()); }
