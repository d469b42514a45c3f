// The conversion tests' small inputs (a user scene) serve the batch window's tests.
#include "batch/support/BatchFixtures.cpp"
