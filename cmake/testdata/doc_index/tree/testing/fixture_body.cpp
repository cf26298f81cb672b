// The fixture's body; its header says what it holds.
