// Keeps the library non-empty while it has no unit of its own yet.
namespace varnel::core {
int CoreLayerAnchor() { return 0; }
}  // namespace varnel::core
