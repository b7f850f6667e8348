#pragma once
// The NC settings of a machine setup and the host's post compiler.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

// One entry of a machine setup's NC settings: the post processor and where its output goes.
class INcSettings : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    // The post-processor file names; element 0 is the post file.
    virtual std::vector<std::string> PostFiles() = 0;
    virtual bool Active() = 0;
    // The output folder, the NC file name and its extension (without the dot).
    virtual std::string OutputDirectory() = 0;
    virtual std::string FileName() = 0;
    virtual std::string FileExtension() = 0;
};

class INcSettingsList : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual int32_t Count() = 0;
    // Counted from 1.
    virtual Ref<INcSettings> Item(int32_t index) = 0;
};

// The document's NC code output (IDocument.NCCode).
class INCCode : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5C69DE6C-3FB6-4BA2-AC04-B628D6347DF6}";

    // Chooses the operations to output: elements 1 to n hold operations of the document, element
    // 0 stays empty. Fails for an element that is not such an operation.
    virtual void SelectOperations(const std::vector<Variant> & /*operations*/) { raiseError(438); }
    // Chooses every operation of the document, in its order.
    virtual void SelectAllOperations() { raiseError(438); }
    // Writes the NC code of the chosen operations through the post-processor file into the NC
    // file; option is the host's own. Fails for a post file that does not exist, an empty NC
    // path or no chosen operation.
    virtual void Run(const std::string & /*postFile*/, const std::string & /*ncFile*/,
                     const Variant & /*option*/ = {}) {
        raiseError(438);
    }
};

// The creatable post compiler (kClassPostCompiler).
class IPostCompiler : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    // Compiles the source post into the target file; fails when it cannot.
    virtual void Compile(const std::string &source, const std::string &target) = 0;
};

} // namespace korven
