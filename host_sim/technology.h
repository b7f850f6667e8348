#pragma once
// Technologies of operations, tools and new objects: parameters with number, name, caption,
// type, value, visibility and mode; the OnModify event; the document's technology utility with
// its standard captions and the OnEdit and OnShutdown events.
#include "host_sim/document_data.h"
#include "host_sim/host_core.h"
#include "korven/technology.h"

#include <map>
#include <memory>
#include <string>

namespace hostsim {

// The value a parameter of that KrvTechnologyCode holds when given value: Integer a whole
// number (half to even), Real a number, String the value's text (a Boolean as True or False),
// OnOff a Boolean, True (-1) for any value that is not 0, else False; a parameter without a type
// keeps the value as given. A value that is not a number raises type mismatch (13) for the numeric
// types.
korven::Variant convertToParameterType(int32_t type, const korven::Variant &value);

// The standard parameters of a new technology of that type (ITechnologyUtility.
// DefaultTechnology): every operation type has 211 "Variant", 214 "Pattern", 221 "Pocket Radius"
// and 498 "Tool ID", and custom parameters 631 "CL1" to 640 "CL10" (types 283 and 316: to 670
// "CL40", and 1800 "CLText1" to 1809 "CLText10"); a tool type has 1751 "CL1" to 1760 "CL10".
// The unit changes no caption.
TechnologyData standardTechnology(int32_t type);
// Tool technologies have the types 1000 to 1099.
bool isToolTechnologyType(int32_t type);
// A technology of its own, not part of a document, holding data.
korven::Ref<korven::ITechnology> makeOwnTechnology(std::shared_ptr<HostCore> core,
                                                   TechnologyData data);

// What every technology object shares; a derived one says where its parameters live and whose
// OnModify sinks it reaches.
class SimTechnologyBase : public virtual korven::ITechnology,
                          public std::enable_shared_from_this<SimTechnologyBase> {
public:
    explicit SimTechnologyBase(std::shared_ptr<HostCore> core) : techCore_(std::move(core)) {}

    korven::Ref<korven::ITechnologyParameter> Item(const korven::Variant &index) override;
    bool Exists(const korven::Variant &number) override;
    int32_t Count() override;
    korven::Ref<korven::ITechnologyParameter> Add(int32_t number, int32_t parameterType,
                                                  const std::string &caption) override;
    void Remove(const korven::Variant &number) override;
    uint64_t advise(korven::ITechnologyEvents *sink) override;
    void unadvise(uint64_t cookie) override;

    // The parameters; raises when their owner is gone.
    virtual TechnologyData &technology() const = 0;
    virtual korven::EventSinks<korven::ITechnologyEvents> &modifySinks() = 0;
    // The parameter of that number (and name, for the host's unnumbered ones); raises when it
    // is gone.
    TechParameter &parameter(int32_t number, const std::string &name = {}) const;

protected:
    std::shared_ptr<HostCore> techCore_;
};

class SimTechnologyParameter : public korven::ITechnologyParameter {
public:
    // A live parameter of owner.
    SimTechnologyParameter(std::shared_ptr<HostCore> core, std::shared_ptr<SimTechnologyBase> owner,
                           const TechParameter &p)
        : core_(std::move(core)), owner_(std::move(owner)), number_(p.number), name_(p.name) {}
    // A fixed value the host computes (a tool's "ToolId"); it cannot be changed.
    SimTechnologyParameter(std::shared_ptr<HostCore> core, TechParameter parameter)
        : core_(std::move(core)), fixed_(std::move(parameter)) {}

    std::string Caption() override;
    korven::Variant Value() override;
    int32_t Number() override;
    int32_t ParameterType() override;
    void setValue(const korven::Variant &value) override;
    void setCaption(const std::string &value) override;
    bool Hidden() override;
    void setHidden(bool value) override;
    void setMode(int32_t value) override;

private:
    const TechParameter &read() const;
    TechParameter &write(const char *member) const;
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<SimTechnologyBase> owner_;
    int32_t number_ = 0;
    std::string name_;
    TechParameter fixed_;
};

class SimTechnologyUtility : public korven::ITechnologyUtility {
public:
    explicit SimTechnologyUtility(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}

    korven::Ref<korven::ITechnology> DefaultTechnology(int32_t type, int32_t unit) override;
    bool IsToolType(int32_t type) override;
    // host_sim/process_files.cpp
    void LoadProcess(const std::string &path,
                     std::vector<korven::Ref<korven::ITechnology>> &technologies) override;
    uint64_t advise(korven::ITechnologyUtilityEvents *sink) override;
    void unadvise(uint64_t cookie) override;

    // The OnModify sinks of one technology, whichever object of it they were bound on.
    korven::EventSinks<korven::ITechnologyEvents> &modifySinks(const std::string &technology);

    // The host's side: the user opens technology for editing, changes one of its parameters,
    // or the document closes.
    void edit(const korven::Ref<korven::ITechnology> &technology);
    void modify(const korven::Ref<korven::ITechnology> &technology, int32_t number,
                const korven::Variant &value);
    void shutdown();

private:
    std::shared_ptr<HostCore> core_;
    korven::EventSinks<korven::ITechnologyUtilityEvents> sinks_;
    std::map<std::string, korven::EventSinks<korven::ITechnologyEvents>> modifySinks_;
};

} // namespace hostsim

namespace hostsim {

// A parameter of a document's technology as JSON: number, name, caption, type, value, hidden
// (the last four only where set). A tool's parameter may go without a number (0).
TechParameter parameterFromJson(const Json &j, const std::string &at, bool requireNumber = true);
Json parameterToJson(const TechParameter &p);

} // namespace hostsim
