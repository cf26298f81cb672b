#pragma once
// A comment after the code does not say what the file holds.
