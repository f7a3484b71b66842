/*
 * Counts a STEP file's triangles by meshing the whole transferred shape once and summing the
 * triangulations the mesher leaves on its faces.
 */
#include "ReferenceMesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

namespace meshforge_test {

long referenceTriangleCount(const std::string& path, double deflection)
{
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return -1;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    // The constructor does the meshing. The deflection is absolute, not relative to edge size; 0.5
    // is the angular limit in radians, and the last flag keeps it single-threaded.
    BRepMesh_IncrementalMesh mesher(shape, deflection, Standard_False, 0.5, Standard_False);
    long triangles = 0;
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location);
        // A face the mesher could not triangulate counts as zero.
        if (!triangulation.IsNull())
            triangles += triangulation->NbTriangles();
    }
    return triangles;
}

} // namespace meshforge_test
