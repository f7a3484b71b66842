/*
 * Builds small shapes with known geometry and writes them as STEP. Single shapes go through one
 * plain writer helper, while the assembly is built in an XCAF document, because names, colours and
 * placed components live on document labels and need the CAF writer. The prism and the waved sheet
 * derive their dimensions from a requested face count.
 */
#include "StepFixtures.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

namespace meshforge_test {
namespace {

bool writeShape(const std::string& path, const TopoDS_Shape& shape)
{
    STEPControl_Writer writer;
    // Transfer fills the writer's model, so it has to succeed before Write has anything to put in
    // the file.
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
        return false;
    return writer.Write(path.c_str()) == IFSelect_RetDone;
}

TopoDS_Shape cube()
{
    return BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
}

TopoDS_Shape cylinder()
{
    return BRepPrimAPI_MakeCylinder(5.0, 20.0).Shape();
}

} // namespace

bool writeCube(const std::string& path)
{
    return writeShape(path, cube());
}

bool writeCylinder(const std::string& path)
{
    return writeShape(path, cylinder());
}

bool writeAssembly(const std::string& path)
{
    Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());

    // An empty shape label, which becomes the assembly once components are added to it.
    const TDF_Label rig = shapes->NewShape();
    TDataStd_Name::Set(rig, "Rig");
    // Standard_False adds the solid as one simple shape instead of expanding it into an assembly.
    const TDF_Label block = shapes->AddShape(cube(), Standard_False);
    TDataStd_Name::Set(block, "RedBlock");
    colours->SetColor(block, Quantity_Color(1.0, 0.0, 0.0, Quantity_TOC_RGB), XCAFDoc_ColorGen);
    const TDF_Label post = shapes->AddShape(cylinder(), Standard_False);
    TDataStd_Name::Set(post, "BluePost");
    colours->SetColor(post, Quantity_Color(0.0, 0.0, 1.0, Quantity_TOC_RGB), XCAFDoc_ColorGen);

    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(30.0, 0.0, 0.0));
    // AddComponent returns the label of the placed instance, so this names the instance and leaves
    // the name of the shape it refers to alone.
    TDataStd_Name::Set(shapes->AddComponent(rig, block, TopLoc_Location()), "RedBlock-1");
    TDataStd_Name::Set(shapes->AddComponent(rig, post, TopLoc_Location(moved)), "BluePost-1");
    // Rebuilds the assembly's compound from its components, which were added after the label was
    // made.
    shapes->UpdateAssemblies();

    STEPCAFControl_Writer writer;
    writer.SetColorMode(Standard_True);
    writer.SetNameMode(Standard_True);
    const bool written = writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
    // Reached whether or not writing worked, so the application does not keep the document open.
    app->Close(doc);
    return written;
}

bool writeFaceless(const std::string& path)
{
    return writeShape(path, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Shape());
}

bool writePrism(const std::string& path, int faces)
{
    // Two faces are the caps. A polygon needs three sides, so five faces is the smallest prism.
    const int sides = faces - 2;
    if (sides < 3)
        return false;
    BRepBuilderAPI_MakePolygon polygon;
    // The circumference is set to 10 per side: 40 faces give 38 sides and a radius of about 60.5.
    // The chords are slightly shorter than 10.
    const double radius = 10.0 * sides / (2.0 * M_PI);   // sides about 10 mm long
    for (int i = 0; i < sides; ++i) {
        const double angle = 2.0 * M_PI * i / sides;
        polygon.Add(gp_Pnt(radius * std::cos(angle), radius * std::sin(angle), 0.0));
    }
    // Adds the edge from the last point back to the first; the face needs a closed wire.
    polygon.Close();
    const TopoDS_Shape base = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Shape();
    return writeShape(path, BRepPrimAPI_MakePrism(base, gp_Vec(0.0, 0.0, 10.0)).Shape());
}

bool writeWavedSheet(const std::string& path, int faces)
{
    // Two triangles per cell on a roughly square grid: 60 faces give 5 columns and 6 rows, exactly
    // 60, while 64 give the same grid and so 60 again. The lower bounds of 1 make two faces the
    // minimum.
    const int columns = std::max(1, static_cast<int>(std::sqrt(faces / 2.0)));
    const int rows = std::max(1, faces / (2 * columns));
    auto point = [](int i, int j) {
        const double x = 5.0 * i, y = 5.0 * j;
        return gp_Pnt(x, y, 3.0 * std::sin(x / 40.0) * std::cos(y / 55.0));
    };
    // Each triangle is built with edges of its own; sewing joins the coinciding ones so that
    // neighbours share them.
    BRepBuilderAPI_Sewing sewing(1e-4);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const gp_Pnt a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
            // The four corners of a cell need not lie in one plane, but three points do, so the
            // cell is split along its diagonal a-c into two planar faces.
            BRepBuilderAPI_MakePolygon first(a, b, c, Standard_True);
            BRepBuilderAPI_MakePolygon second(a, c, d, Standard_True);
            sewing.Add(BRepBuilderAPI_MakeFace(first.Wire(), Standard_True).Shape());
            sewing.Add(BRepBuilderAPI_MakeFace(second.Wire(), Standard_True).Shape());
        }
    sewing.Perform();
    return writeShape(path, sewing.SewedShape());
}

} // namespace meshforge_test
