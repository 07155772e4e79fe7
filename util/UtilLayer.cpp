// Keeps the library non-empty while it has no unit of its own yet.
namespace varnel::util {
int UtilLayerAnchor() { return 0; }
}  // namespace varnel::util
