// A header that says what it holds.
#pragma once
