// The walker's tests.
