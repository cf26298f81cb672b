// Named after its file, opened twice.
namespace own_test {
constexpr int kA = 1;
}  // namespace own_test
namespace own_test {
constexpr int kB = 2;
}  // namespace own_test
