// An anonymous namespace.
#include <cstdint>
namespace {
constexpr uint32_t kRecord = 1;
}  // namespace
