// Named after its file.
namespace copied_a_test {
constexpr int kSlot = 1;
}  // namespace copied_a_test
