/*
 * Reads a STEP file into a CAF document, meshes its shapes and gathers them as one list of
 * vertices and triangles. importStep runs the stages in order and turns failures into result
 * codes. LabelWalk goes down the document's labels, splits each shape into parts, and meshes each
 * part. The faces of a part then go as plain numbers through the welder and appendPart into the
 * shared lists. Errors deep in the walk are thrown and end the whole import, so a partly built
 * model is not returned.
 */
#include "StepImport.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFPrs.hxx>
#include <XCAFPrs_IndexedDataMapOfShapeStyle.hxx>
#include <XCAFPrs_Style.hxx>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace meshforge {
namespace {

// The colour of a part or face that names none of its own.
constexpr int kDefaultColourName = 133;
// Deeper nesting than any real assembly; keeps a crafted file off the stack's end.
constexpr int kMaxLabelDepth = 200;

// Closes the document on every way out, so the application keeps nothing.
class OpenDocument {
public:
    OpenDocument() : m_app(XCAFApp_Application::GetApplication()) { m_app->NewDocument("MDTV-CAF", m_doc); }
    ~OpenDocument()
    {
        // A destructor may run while another exception is unwinding, and one escaping from here
        // would end the process.
        try {
            if (!m_doc.IsNull() && m_doc->IsOpened())
                m_app->Close(m_doc);
        }
        catch (const Standard_Failure&) {
        }
    }
    // A copy would close the same document a second time.
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    Handle(TDocStd_Document)& get() { return m_doc; }

private:
    Handle(XCAFApp_Application) m_app;
    Handle(TDocStd_Document) m_doc;
};

Rgb rgbOf(const Quantity_Color& colour)
{
    return {colour.Red(), colour.Green(), colour.Blue()};
}

std::string nameAttribute(const TDF_Label& label)
{
    Handle(TDataStd_Name) name;
    if (!label.FindAttribute(TDataStd_Name::GetID(), name))
        return {};
    // The converted text is a temporary; returning a std::string copies its characters before it
    // is destroyed.
    return TCollection_AsciiString(name->Get()).ToCString();
}

class LabelWalk {
public:
    // The output and the lists are kept by reference, so both must outlive the walk.
    LabelWalk(const Handle(TDocStd_Document)& doc, double deflection, PartWelder welder, const ImportOutput& output,
              ModelLists& lists)
        : m_shapes(XCAFDoc_DocumentTool::ShapeTool(doc->Main())),
          m_colours(XCAFDoc_DocumentTool::ColorTool(doc->Main())), m_deflection(deflection), m_welder(welder),
          m_output(output), m_lists(lists)
    {
    }

    void walkFreeShapes()
    {
        TDF_LabelSequence freeShapes;
        m_shapes->GetFreeShapes(freeShapes);
        // The toolkit's sequences count from 1, not 0.
        for (Standard_Integer i = 1; i <= freeShapes.Length(); ++i)
            walk(freeShapes.Value(i), 0);
    }

private:
    void walk(const TDF_Label& label, int depth)
    {
        // Free shapes start at depth 0, so depth 200 is still walked and 201 throws. importStep
        // turns the exception into -2.
        if (depth > kMaxLabelDepth)
            throw std::runtime_error("assembly nested too deeply");
        std::string name = nameAttribute(label);
        // A label with no name, or just a single space, is announced by the name of the shape it
        // refers to, if it refers to one.
        if (name.empty() || name == " ") {
            TDF_Label referred;
            if (XCAFDoc_ShapeTool::GetReferredShape(label, referred))
                name = nameAttribute(referred);
        }
        if (!name.empty())
            m_output.say("%s\n", name.c_str());

        TopoDS_Shape shape;
        if (!XCAFDoc_ShapeTool::GetShape(label, shape))
            return;
        // An assembly's components are walked one by one. The children of a
        // simple shape are its coloured or named sub-shapes: the shape is
        // meshed whole and the faces pick up their own colours on the way.
        if (label.HasChild() && XCAFDoc_ShapeTool::IsAssembly(label)) {
            // Standard_False limits the iterator to direct children; the recursion takes care of
            // deeper levels. Iterating over all levels as well would mesh shapes more than once.
            for (TDF_ChildIterator child(label, Standard_False); child.More(); child.Next())
                walk(child.Value(), depth + 1);
            return;
        }
        meshShape(label, shape);
    }

    // Splits a shape into parts that are meshed and welded separately, so normals are not smoothed
    // from one part to the next. Solids come first, then shells outside solids, then faces outside
    // shells. A compound of one solid and one loose shell gives two parts.
    void meshShape(const TDF_Label& label, const TopoDS_Shape& shape)
    {
        bool found = false;
        for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next(), found = true)
            meshPart(label, solid.Current());
        // The third argument names the type to skip: shells inside a solid were already meshed
        // with it.
        for (TopExp_Explorer shell(shape, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next(), found = true)
            meshPart(label, shell.Current());
        // A compound without solids or shells is one part. Only the outermost
        // one is meshed: meshing the compounds inside it too would repeat
        // their faces.
        if (!found && shape.ShapeType() == TopAbs_COMPOUND) {
            // The faces of such a compound stay together, so neighbours among them can share
            // vertices. Returning here keeps the loop below from meshing each of them again.
            meshPart(label, shape);
            return;
        }
        for (TopExp_Explorer face(shape, TopAbs_FACE, TopAbs_SHELL); face.More(); face.Next())
            meshPart(label, face.Current());
    }

    bool ownColour(const TopoDS_Shape& shape, Quantity_Color& colour)
    {
        // The general colour wins over the surface colour, and that over the curve colour; the
        // first one found ends the search.
        return m_colours->GetColor(shape, XCAFDoc_ColorGen, colour) || m_colours->GetColor(shape, XCAFDoc_ColorSurf, colour)
            || m_colours->GetColor(shape, XCAFDoc_ColorCurv, colour);
    }

    // The sources are ranked: a surface colour from the collected styles replaces the part's own
    // colour, and the default serves only when neither exists.
    Quantity_Color partColour(const TDF_Label& label, const TopoDS_Shape& part)
    {
        Quantity_Color colour;
        if (!ownColour(part, colour))
            colour = Quantity_Color(static_cast<Quantity_NameOfColor>(kDefaultColourName));
        // A style recorded for this very part takes its surface colour.
        try {
            XCAFPrs_IndexedDataMapOfShapeStyle styles;
            XCAFPrs::CollectStyleSettings(label, TopLoc_Location(), styles);
            if (styles.Extent() > 0) {
                const XCAFPrs_Style* style = styles.Seek(part);
                if (style && style->IsSetColorSurf())
                    colour = style->GetColorSurf();
            }
        }
        catch (const Standard_Failure&) {
            // Without styles the part keeps its own colour.
        }
        return colour;
    }

    void meshPart(const TDF_Label& label, const TopoDS_Shape& part)
    {
        // This value carries on from face to face: a face with no colour takes the last one set.
        // In a grey part whose faces name none, red and none, they come out grey, red and red.
        Rgb current = rgbOf(partColour(label, part));
        // The constructor does the meshing and stores a triangulation on the faces, so it must run
        // before the loop reads them. The deflection is absolute, 0.5 is the angular deflection in
        // radians, and the last argument turns parallel meshing off.
        BRepMesh_IncrementalMesh mesher(part, m_deflection, Standard_False, 0.5, Standard_False);

        std::vector<FaceInput> faces;
        for (TopExp_Explorer explorer(part, TopAbs_FACE); explorer.More(); explorer.Next()) {
            const TopoDS_Face& face = TopoDS::Face(explorer.Current());
            FaceInput input;
            input.orientation = static_cast<int>(face.Orientation());
            // The explorer reaches a vertex through each edge that uses it, so points repeat;
            // findNeighbours tolerates the duplicates.
            for (TopExp_Explorer vertex(face, TopAbs_VERTEX); vertex.More(); vertex.Next()) {
                const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current()));
                input.vertexPoints.push_back({p.X(), p.Y(), p.Z()});
            }
            Quantity_Color own;
            if (ownColour(face, own))
                current = rgbOf(own);
            input.colour = current;

            TopLoc_Location location;
            // Also fills in the face's location. The nodes are stored without it, so each point is
            // transformed below; otherwise a moved component would appear unplaced.
            const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
            if (!triangulation.IsNull()) {
                const bool placed = !location.IsIdentity();
                const gp_Trsf placement = location.Transformation();
                const Standard_Integer nodes = triangulation->NbNodes();
                input.corners.reserve(3 * static_cast<std::size_t>(triangulation->NbTriangles()));
                for (Standard_Integer t = 1; t <= triangulation->NbTriangles(); ++t) {
                    Standard_Integer n[3];
                    triangulation->Triangle(t).Get(n[0], n[1], n[2]);
                    // Swapping two corners turns the winding round, so nodes 1, 2, 3 go out as 2,
                    // 1, 3. weldPart derives its normals from this order, so they flip along with
                    // it.
                    if (face.Orientation() != TopAbs_FORWARD)
                        std::swap(n[0], n[1]);
                    for (Standard_Integer node : n) {
                        // Checked before the node is fetched, since a number outside 1 to `nodes`
                        // would index beyond the triangulation's points.
                        if (node < 1 || node > nodes)
                            throw std::runtime_error("triangle names a node the face does not hold");
                        gp_Pnt p = triangulation->Node(node);
                        if (placed)
                            p.Transform(placement);
                        input.corners.push_back({p.X(), p.Y(), p.Z()});
                    }
                }
            }
            // A face without a triangulation is still added. It has no corners and yields no
            // triangles, but its vertex points take part in the neighbour search.
            faces.push_back(std::move(input));
        }
        if (!appendPart(m_welder(faces), m_lists))
            throw std::runtime_error("model beyond the file's counts");
    }

    Handle(XCAFDoc_ShapeTool) m_shapes;
    Handle(XCAFDoc_ColorTool) m_colours;
    double m_deflection;
    PartWelder m_welder;
    const ImportOutput& m_output;
    ModelLists& m_lists;
};

} // namespace

int importStep(const char* path, double deflection, PartWelder welder, const ImportOutput& output,
               Clock::time_point start, ModelLists& lists)
{
    // Declared inside this block, the reader and document are destroyed before a handler's code
    // goes on, so the document is closed on failure too.
    try {
        STEPCAFControl_Reader reader;
        reader.SetColorMode(Standard_True);
        reader.SetNameMode(Standard_True);
        // The walk takes shapes, colours and names only. The translator's
        // reading of validation properties (a part's stated area, volume and
        // centroid) reads through a null reference on a damaged file, outside
        // any of its own fault handlers.
        reader.SetPropsMode(Standard_False);
        output.say("Reading STEP file %s\n", path);
        output.progress(0);
        // Reading has its own handler so that its failures give -1, while anything thrown later
        // gives -2. The lists have not been touched at this point.
        try {
            if (reader.ReadFile(path) != IFSelect_RetDone)
                return -1;
        }
        catch (const Standard_Failure&) {
            output.say("STEP import failed for %s\n", path);
            return -1;
        }
        output.say("%s read in %.2f(s)\n", path, secondsSince(start));
        output.progress(20);

        OpenDocument doc;
        // The transfer is timed by itself, whereas the read time above counts from the caller's
        // start.
        const Clock::time_point transferStart = Clock::now();
        reader.Transfer(doc.get());
        output.say("%s transferred in %.2f(s)\n", path, secondsSince(transferStart));
        output.progress(50);

        // The walker is a temporary, so its handles to the document's tools are released before
        // the document closes.
        LabelWalk(doc.get(), deflection, welder, output, lists).walkFreeShapes();
        return 0;
    }
    catch (const Standard_Failure&) {
    }
    catch (const std::exception&) {
    }
    // Parts added before the failure are dropped, so -2 comes with empty lists.
    lists = ModelLists();
    output.say("STEP import failed for %s\n", path);
    return -2;
}

} // namespace meshforge
