// Copied from copied_a_test.cpp with its namespace.
namespace copied_a_test {
constexpr int kSlot = 2;
}  // namespace copied_a_test
