#pragma once
// While a work coordinate run is under way the document's feature sets and the operations'
// technologies and features do not change (the run changes only work coordinate systems), so
// what FindFeatureSetOf and IsFeatureOnlySimultaneous look up is indexed once per run instead of
// walking the document for every operation.
namespace olvek {

class WcsRunScope {
public:
    WcsRunScope();
    ~WcsRunScope();
    WcsRunScope(const WcsRunScope &) = delete;
    WcsRunScope &operator=(const WcsRunScope &) = delete;

private:
    bool outermost_;
};

} // namespace olvek
