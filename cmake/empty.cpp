// Holds the test programs' precompiled headers.
