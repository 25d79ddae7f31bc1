#include "fakes/FakeUrlOpener.h"
