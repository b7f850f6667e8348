// Each host interface is known to the host by its identifier; a wrong one would make a real host
// refuse the interface, so every identifier is pinned here.
#include "korven/addin_services.h"
#include "korven/application.h"
#include "korven/command_bars.h"
#include "korven/configuration.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "korven/output_window.h"
#include "korven/selection.h"
#include "korven/simulation.h"
#include "korven/simulation_parts.h"
#include "korven/technology.h"
#include "korven/work_coordinates.h"
#include "korven/work_planes.h"

#include <gtest/gtest.h>

#include <string>

using namespace korven;

namespace {

// One pinned identifier: the interface name for the failure output, the identifier the code
// declares, and the text it must equal.
struct IidCase {
    const char *name;
    // A std::string, so that EXPECT_EQ compares text with the expected const char* instead of
    // comparing two pointers.
    std::string actual;
    const char *expected;
};

#define IID_CASE(I, ID)                                                                            \
    IidCase {                                                                                      \
#I, I::IID, ID                                                                             \
    }

// Adding a host interface means adding a row here. The comparison is character for character, so
// braces, dashes and letter case must match exactly what IID holds.
TEST(InterfaceIdentifiers, AreTheHostsOwn) {
    const IidCase cases[] = {
        IID_CASE(IApplication, "{69663F38-EE6F-409F-9540-30E15ACD8E0A}"),
        IID_CASE(IDocument, "{E8F73F35-CA98-41CE-8EE7-570E9365EBF8}"),
        IID_CASE(IConfiguration, "{51E3AF7E-C263-4C68-8934-C002281B1013}"),
        IID_CASE(IGeoPoint, "{BBA20975-4FA7-42D1-B062-2277A9910B66}"),
        IID_CASE(IGraphicObject, "{AB4D5FF3-17FB-4AE6-9BBB-D2FE25A02693}"),
        IID_CASE(IOperation, "{DD69EDA0-293A-416A-B801-4EAFEC44D434}"),
        IID_CASE(ILatheSetup, "{BFFBB58D-B8F5-4794-A3EF-216222C64C92}"),
        IID_CASE(IFeature, "{DB1BB12A-BBE5-46E7-9E4A-08C44954940D}"),
        IID_CASE(IProperty, "{B46CEFD5-5BEA-4BCC-81C9-C29838CFC0E7}"),
        IID_CASE(IPoint, "{F325553B-9037-4C99-B736-964A31DEA03A}"),
        IID_CASE(ITechnology, "{CD4C0B39-1EAB-4B28-9E17-A937DECE1934}"),
        IID_CASE(IFeatureChain, "{5ABE8E93-8A1E-443E-8824-3CFDC9D60325}"),
        IID_CASE(IWorkPlane, "{364CB1C4-8CBC-4654-A1AB-E516E5DD2A87}"),
        IID_CASE(IMillSetup, "{2E0B5F80-83EF-4583-815C-AD241E98B19A}"),
        IID_CASE(ITechnologyParameter, "{BC3D30D9-F9A8-48E4-A413-3482D9C08677}"),
        IID_CASE(IVector, "{2C4812E1-B1F7-4647-BD08-C157540A4941}"),
        IID_CASE(IGroup, "{BE358234-1792-44C0-A6DC-4AF800AF1268}"),
        IID_CASE(IFeatureChains, "{209B922B-0EB1-4E1F-9A38-F4272B49E752}"),
        IID_CASE(ISelectionSet, "{DE29E857-A27A-40F9-9961-B094A31C03DF}"),
        IID_CASE(IPtopFeature, "{00BC6023-A668-4D77-8E3C-B23A878DCF80}"),
        IID_CASE(IProperties, "{5FD4857E-C900-4C7A-9228-E13EBD7B7578}"),
        IID_CASE(IOperations, "{FBBA7A9B-5916-46C5-AFAA-18FDCF6B59F2}"),
        IID_CASE(IWorkPlanes, "{D06DC678-EB2A-4F5B-A0B2-363E355FECF3}"),
        IID_CASE(ILayer, "{65845457-7C7C-4D09-AF0E-B3F58E144A6F}"),
        IID_CASE(IChainGeometry, "{8574B468-E01E-488A-9283-60871F26A0BD}"),
        IID_CASE(ICurve, "{A456D7B3-3EED-45CD-A202-36371B7C8400}"),
        IID_CASE(ISimulation, "{409FD9E5-9807-4826-934D-8A668A359468}"),
        IID_CASE(IArc, "{DA611C72-D3C6-4A2B-B16A-80562EEFF042}"),
        IID_CASE(ISpindle, "{A0CF3A4A-24F6-4905-9126-C8A2581339A4}"),
        IID_CASE(ISpindles, "{C7CC35CD-A784-431F-84B9-47E3995034B0}"),
        IID_CASE(IOutputWindow, "{A14AFEC4-43D3-4604-BC13-C8010DEE744A}"),
        IID_CASE(IChainSegment, "{99A07547-FA34-419C-8599-7BB723674939}"),
        IID_CASE(ISelectionSets, "{1055CDA8-5BFD-40DB-A7BA-6AD82A8CEABF}"),
        IID_CASE(IMachineAssembly, "{EC2A94BB-45AE-4355-B703-08B1B224411A}"),
        IID_CASE(IFeatureRecognition, "{0F8C53C2-371D-44A6-8B4F-F5632D9CC574}"),
        IID_CASE(ISimulationSolid, "{A9B73C12-5A6D-4144-854F-5359E7BDB8C2}"),
        IID_CASE(ICoordinateFrame, "{B24DFCED-15D8-4038-A84F-F4A673DEA2AD}"),
        IID_CASE(IFreeformFeature, "{588C8065-2906-4FD1-876C-68CC9519F088}"),
        IID_CASE(IChainUtility, "{C6F6055B-2403-4206-88C5-79ED2F586E0F}"),
        IID_CASE(ILayers, "{5B3577CA-AB75-40AF-8FF1-9E0C9982EAEF}"),
        IID_CASE(IDisplayStyle, "{281FA689-2FFB-4CAB-BF44-B90C512B025B}"),
        IID_CASE(ISolids, "{9A7729E4-49FC-48DD-92AD-D5008B925976}"),
        IID_CASE(IMachineComponent, "{F56A49CA-0746-4467-B6EE-205D99372990}"),
        IID_CASE(IPtopFeatures, "{CCEB832D-886E-4C24-BB98-6392326A6A92}"),
        IID_CASE(ISegment, "{F4C12C01-CCE2-408C-9B22-74A15219E02B}"),
        IID_CASE(ISolid, "{106E9EC4-1CC2-48AC-887F-4A4033005496}"),
        IID_CASE(ITechnologyUtility, "{32C8660C-E4B5-4FCF-92A8-1CBCA50B3641}"),
        IID_CASE(IMachineComponents, "{BC498B57-B5B6-4E6C-B02C-F2E1394E460D}"),
        IID_CASE(IGeometry, "{F92F1A0A-9708-44FA-A894-61343586145A}"),
        IID_CASE(IGeoSegment, "{119EE105-7FC0-45A7-A82A-39A69E56934A}"),
        IID_CASE(IGeoArc, "{E09EAED6-9E88-4977-AFB2-D8E97CC5D2C2}"),
        IID_CASE(IGeometryUtility, "{74E05F3D-2279-4FA0-BB75-9FA7EB686F1D}"),
        IID_CASE(ILine, "{369F511A-A1E4-4260-8B87-6554279D3C09}"),
        IID_CASE(ICircle, "{28BCFD7E-13E9-466D-9A76-AC4355DFE335}"),
        IID_CASE(IPoints, "{6B5C1181-00AF-4815-A6CE-16F6BC1B87D9}"),
        IID_CASE(ISegments, "{2769CD06-6B14-4D43-853A-E765CA403C54}"),
        IID_CASE(IArcs, "{6621B3B9-40CA-4267-AD9B-589C9C002088}"),
        IID_CASE(ICircles, "{49F12FE2-532A-4EEA-8636-2D3650CE602A}"),
        IID_CASE(ILines, "{6CCC56DE-B23A-4C95-8AA6-7394A07542E8}"),
    };
    // Every row is checked even after a mismatch, and the streamed name points to each failing
    // interface.
    for (const IidCase &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

} // namespace
