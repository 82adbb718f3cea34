/*
 * Writes chains of points as DXF text. BuildDxf first counts the handles the entities will use. It
 * then writes the header, an empty CLASSES section, the tables, two empty blocks, one polyline
 * entity per drawn chain and the object dictionaries, all through a DxfOut. The fixed records take
 * their handles from the Handle enum, and the entities number on from kFirstPolyline, so the
 * header's handle seed is known before any entity is written. ChainsToDxf refuses coordinates that
 * are not finite before building. It turns an Unwritable number or exhausted memory into a failed
 * Result.
 */
#include "export/Dxf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "export/DrawnExtents.h"
#include "export/ExportNumbers.h"

namespace {

// A number that cannot be written ends the file; the exception carries the
// failure to DrawingToDxf and never leaves this file.
struct Unwritable {
    Failure failure;
};

// Every object of a 2000 file has a handle (hexadecimal, unique) and names
// its owner's. The fixed part of the file takes the first handles in the
// order it is written; the polylines follow.
enum Handle : unsigned {
    // The values run consecutively from 1, so the fixed part uses handles 1 to 26 and
    // kFirstPolyline is 27. Handle 0 is written where an object has no owner.
    kNoOwner = 0,
    kVportTable = 1,
    kLtypeTable,
    kLayerTable,
    kStyleTable,
    kViewTable,
    kUcsTable,
    kAppIdTable,
    kDimStyleTable,
    kBlockRecordTable,
    kActiveVport,
    kByBlockLtype,
    kByLayerLtype,
    kContinuousLtype,
    kLayer0,
    kEngraveLayer,
    kStandardStyle,
    kAcadAppId,
    kStandardDimStyle,
    kModelSpaceRecord,
    kPaperSpaceRecord,
    kModelSpaceBlock,
    kModelSpaceBlockEnd,
    kPaperSpaceBlock,
    kPaperSpaceBlockEnd,
    kRootDictionary,
    kGroupDictionary,
    kFirstPolyline
};

// Group code and value, each on a line of its own.
class DxfOut {
  public:
    // The value is appended unchanged after its code; each value takes exactly one line, so a
    // value holding a line break would shift every pair after it.
    void Text(int code, std::string_view value) {
        Code(code);
        out_ += value;
        out_ += '\n';
    }
    void Integer(int code, long long value) {
        Code(code);
        AppendInteger(value);
        out_ += '\n';
    }
    // Writes the shortest form that reads back as the same double. A formatting failure throws
    // Unwritable, which unwinds BuildDxf up to ChainsToDxf.
    void Real(int code, double value) {
        Code(code);
        if (Status appended = AppendShortest(out_, value); !appended)
            throw Unwritable{appended.Error()};
        out_ += '\n';
    }
    // to_chars gives lowercase hexadecimal digits, which are raised to capitals here, so handle 27
    // becomes "1B". Sixteen characters hold an unsigned of up to 64 bits in base 16.
    void HandleOf(int code, unsigned handle) {
        Code(code);
        char buffer[16];
        const std::to_chars_result written =
            std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
        for (char* c = buffer; c != written.ptr; ++c)
            out_ += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
        out_ += '\n';
    }
    // Returns the string itself, so BuildDxf can reserve room up front and move the finished text
    // out.
    std::string& Out() { return out_; }

  private:
    void Code(int code) {
        AppendInteger(code);
        out_ += '\n';
    }
    // Twenty-four characters hold any long long in decimal with its sign.
    void AppendInteger(long long value) {
        char buffer[24];
        const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
    }

    std::string out_;
};

// The box of the drawn points: centre and size, for the opening view.
struct View {
    // The defaults, a 1 by 1 view at the origin, are what a drawing with no drawn chain gets.
    double CentreX = 0.0;
    double CentreY = 0.0;
    double Width = 1.0;
    double Height = 1.0;
};

// Infinity and NaN both become the largest double; every computed view field passes through here.
double Capped(double value) {
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

View ViewOf(std::span<const std::vector<Point3D>> chains) {
    const std::optional<Extents> box = DrawnExtents(chains);
    if (!box)
        return {};
    // With X running from -max to +max, maxX - minX would overflow to infinity, while maxX / 2 -
    // minX / 2 is exactly max.
    const double minX = box->Min.X, maxX = box->Max.X, minY = box->Min.Y, maxY = box->Max.Y;
    // Halves keep the centre and size finite for the widest drawings; the
    // view only opens the file, so what is still too large is capped.
    const double halfWidth = maxX / 2 - minX / 2;
    const double halfHeight = maxY / 2 - minY / 2;
    // side is the larger half extent but at least 0.5. A segment from (0, 0) to (10, 0) is flat
    // with side 5, so its view is 10 by 10 around (5, 0); a single point gets 1 by 1.
    const double side = std::max({halfWidth, halfHeight, 0.5});
    // A line or a point gets a square view that holds it.
    const bool flat = !(halfWidth > 0.0) || !(halfHeight > 0.0);
    // Doubling a half extent above half the largest double overflows, which Capped catches.
    return {minX / 2 + maxX / 2, minY / 2 + maxY / 2, Capped(2 * (flat ? side : halfWidth)),
            Capped(2 * (flat ? side : halfHeight))};
}

// The header comes first, yet $HANDSEED must exceed every handle in the file, so the caller passes
// the next free handle, counted before any entity exists.
void Header(DxfOut& dxf, const ExportOptions& options, unsigned nextHandle) {
    const bool inches = options.Unit == DrawingUnit::Inches;
    dxf.Text(0, "SECTION");
    dxf.Text(2, "HEADER");
    dxf.Text(9, "$ACADVER");
    dxf.Text(1, "AC1015");
    dxf.Text(9, "$HANDSEED");
    dxf.HandleOf(5, nextHandle);
    dxf.Text(9, "$INSUNITS");
    // 4 marks millimetres and 1 inches, as the header declaration states.
    dxf.Integer(70, inches ? 1 : 4);
    // 0 imperial, 1 metric: the defaults a reader takes for new lines and hatches.
    dxf.Text(9, "$MEASUREMENT");
    dxf.Integer(70, inches ? 0 : 1);
    dxf.Text(0, "ENDSEC");
}

// Tables have no owner, so 330 names handle 0; the caller gives the number of records it writes
// next.
void BeginTable(DxfOut& dxf, std::string_view name, unsigned handle, int entries) {
    dxf.Text(0, "TABLE");
    dxf.Text(2, name);
    dxf.HandleOf(5, handle);
    dxf.HandleOf(330, kNoOwner);
    dxf.Text(100, "AcDbSymbolTable");
    dxf.Integer(70, entries);
}

void BeginRecord(DxfOut& dxf, std::string_view type, unsigned handle, unsigned table,
                 std::string_view subclass, std::string_view name) {
    dxf.Text(0, type);
    // Dimension styles alone keep their handle under 105.
    dxf.HandleOf(type == "DIMSTYLE" ? 105 : 5, handle);
    dxf.HandleOf(330, table);
    dxf.Text(100, "AcDbSymbolTableRecord");
    dxf.Text(100, subclass);
    dxf.Text(2, name);
    dxf.Integer(70, 0);
}

void ActiveViewport(DxfOut& dxf, const View& view) {
    BeginTable(dxf, "VPORT", kVportTable, 1);
    BeginRecord(dxf, "VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord", "*Active");
    dxf.Real(10, 0.0);  // the viewport fills the screen: (0, 0) to (1, 1)
    dxf.Real(20, 0.0);
    dxf.Real(11, 1.0);
    dxf.Real(21, 1.0);
    dxf.Real(12, view.CentreX);  // the drawing in the middle of the view
    dxf.Real(22, view.CentreY);
    dxf.Real(13, 0.0);  // snap base and spacing, grid spacing
    dxf.Real(23, 0.0);
    dxf.Real(14, 1.0);
    dxf.Real(24, 1.0);
    dxf.Real(15, 10.0);
    dxf.Real(25, 10.0);
    dxf.Real(16, 0.0);  // looking down on the XY plane
    dxf.Real(26, 0.0);
    dxf.Real(36, 1.0);
    dxf.Real(17, 0.0);
    dxf.Real(27, 0.0);
    dxf.Real(37, 0.0);
    dxf.Real(40, Capped(view.Height * 1.1));  // view height, with a little room
    // Height is always above zero, but a very thin view that is not flat can still make the ratio
    // infinite, hence Capped again.
    dxf.Real(41, Capped(view.Width / view.Height));
    dxf.Real(42, 50.0);
    dxf.Real(43, 0.0);
    dxf.Real(44, 0.0);
    dxf.Real(50, 0.0);
    dxf.Real(51, 0.0);
    dxf.Integer(71, 0);
    dxf.Integer(72, 100);
    dxf.Integer(73, 1);
    dxf.Integer(74, 3);
    dxf.Integer(75, 0);
    dxf.Integer(76, 0);
    dxf.Integer(77, 0);
    dxf.Integer(78, 0);
    dxf.Text(0, "ENDTAB");
}

// The layers name Continuous as their linetype, which is why Tables writes this table before
// LAYER.
void Linetypes(DxfOut& dxf) {
    BeginTable(dxf, "LTYPE", kLtypeTable, 3);
    const struct {
        unsigned handle;
        std::string_view name;
        std::string_view description;
    } kLinetypes[] = {{kByBlockLtype, "ByBlock", ""},
                      {kByLayerLtype, "ByLayer", ""},
                      {kContinuousLtype, "Continuous", "Solid line"}};
    for (const auto& linetype : kLinetypes) {
        BeginRecord(dxf, "LTYPE", linetype.handle, kLtypeTable, "AcDbLinetypeTableRecord",
                    linetype.name);
        dxf.Text(3, linetype.description);
        dxf.Integer(72, 65);  // alignment code: always 65 ("A")
        dxf.Integer(73, 0);   // no dashes
        dxf.Real(40, 0.0);
    }
    dxf.Text(0, "ENDTAB");
}

void Layers(DxfOut& dxf) {
    // Layer 0 must always exist; the strokes go on a layer of their own.
    BeginTable(dxf, "LAYER", kLayerTable, 2);
    for (const auto& [handle, name] :
         {std::pair<unsigned, std::string_view>{kLayer0, "0"}, {kEngraveLayer, "ENGRAVE"}}) {
        BeginRecord(dxf, "LAYER", handle, kLayerTable, "AcDbLayerTableRecord", name);
        dxf.Integer(62, 7);  // white on dark screens, black on paper
        dxf.Text(6, "Continuous");
        dxf.Integer(370, -3);  // default line weight
    }
    dxf.Text(0, "ENDTAB");
}

void TextStyles(DxfOut& dxf) {
    BeginTable(dxf, "STYLE", kStyleTable, 1);
    BeginRecord(dxf, "STYLE", kStandardStyle, kStyleTable, "AcDbTextStyleTableRecord", "Standard");
    dxf.Real(40, 0.0);
    dxf.Real(41, 1.0);
    dxf.Real(50, 0.0);
    dxf.Integer(71, 0);
    dxf.Real(42, 2.5);
    dxf.Text(3, "txt");
    dxf.Text(4, "");
    dxf.Text(0, "ENDTAB");
}

// The tables follow in a fixed order; VIEW and UCS are written with no records, and APPID holds
// only the ACAD entry.
void Tables(DxfOut& dxf, const View& view) {
    dxf.Text(0, "SECTION");
    dxf.Text(2, "TABLES");
    ActiveViewport(dxf, view);
    Linetypes(dxf);
    Layers(dxf);
    TextStyles(dxf);
    BeginTable(dxf, "VIEW", kViewTable, 0);
    dxf.Text(0, "ENDTAB");
    BeginTable(dxf, "UCS", kUcsTable, 0);
    dxf.Text(0, "ENDTAB");
    BeginTable(dxf, "APPID", kAppIdTable, 1);
    BeginRecord(dxf, "APPID", kAcadAppId, kAppIdTable, "AcDbRegAppTableRecord", "ACAD");
    dxf.Text(0, "ENDTAB");
    BeginTable(dxf, "DIMSTYLE", kDimStyleTable, 1);
    // The dimension style table carries its own subclass marker after the common table header,
    // before its one record.
    dxf.Text(100, "AcDbDimStyleTable");
    BeginRecord(dxf, "DIMSTYLE", kStandardDimStyle, kDimStyleTable, "AcDbDimStyleTableRecord",
                "Standard");
    dxf.Text(0, "ENDTAB");
    // These two records own the BLOCK and ENDBLK entities written later, and the model space
    // record owns every polyline.
    BeginTable(dxf, "BLOCK_RECORD", kBlockRecordTable, 2);
    BeginRecord(dxf, "BLOCK_RECORD", kModelSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord",
                "*Model_Space");
    BeginRecord(dxf, "BLOCK_RECORD", kPaperSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord",
                "*Paper_Space");
    dxf.Text(0, "ENDTAB");
    dxf.Text(0, "ENDSEC");
}

// The model and paper space blocks are empty: their entities stand in the
// ENTITIES section.
void Blocks(DxfOut& dxf) {
    dxf.Text(0, "SECTION");
    dxf.Text(2, "BLOCKS");
    const struct {
        unsigned begin;
        unsigned end;
        unsigned record;
        std::string_view name;
    } kBlocks[] = {{kModelSpaceBlock, kModelSpaceBlockEnd, kModelSpaceRecord, "*Model_Space"},
                   {kPaperSpaceBlock, kPaperSpaceBlockEnd, kPaperSpaceRecord, "*Paper_Space"}};
    // Each block's begin and end entities name their block record as owner and sit on layer 0.
    for (const auto& block : kBlocks) {
        dxf.Text(0, "BLOCK");
        dxf.HandleOf(5, block.begin);
        dxf.HandleOf(330, block.record);
        dxf.Text(100, "AcDbEntity");
        dxf.Text(8, "0");
        dxf.Text(100, "AcDbBlockBegin");
        dxf.Text(2, block.name);
        dxf.Integer(70, 0);
        dxf.Real(10, 0.0);
        dxf.Real(20, 0.0);
        dxf.Real(30, 0.0);
        dxf.Text(3, block.name);
        dxf.Text(1, "");
        dxf.Text(0, "ENDBLK");
        dxf.HandleOf(5, block.end);
        dxf.HandleOf(330, block.record);
        dxf.Text(100, "AcDbEntity");
        dxf.Text(8, "0");
        dxf.Text(100, "AcDbBlockEnd");
    }
    dxf.Text(0, "ENDSEC");
}

// Only X and Y are written, so Z is dropped. The count under 90 is the chain's size, and flags 0
// keep the polyline open even when its last point equals its first.
void Polyline(DxfOut& dxf, const std::vector<Point3D>& chain, unsigned handle) {
    dxf.Text(0, "LWPOLYLINE");
    dxf.HandleOf(5, handle);
    dxf.HandleOf(330, kModelSpaceRecord);
    dxf.Text(100, "AcDbEntity");
    dxf.Text(8, "ENGRAVE");
    dxf.Text(100, "AcDbPolyline");
    dxf.Integer(90, static_cast<long long>(chain.size()));
    dxf.Integer(70, 0);  // open
    for (const Point3D& point : chain) {
        dxf.Real(10, point.X);
        dxf.Real(20, point.Y);
    }
}

// A 3D polyline takes a handle for itself, one per vertex and one for its
// SEQEND; returns the next free handle.
unsigned Polyline3D(DxfOut& dxf, const std::vector<Point3D>& chain, unsigned handle) {
    // owner keeps the polyline's own handle for its vertices and SEQEND, while handle advances
    // past each use. A 3-point chain starting at 27 uses 27 to 31 and returns 32.
    const unsigned owner = handle;
    dxf.Text(0, "POLYLINE");
    dxf.HandleOf(5, handle++);
    dxf.HandleOf(330, kModelSpaceRecord);
    dxf.Text(100, "AcDbEntity");
    dxf.Text(8, "ENGRAVE");
    dxf.Text(100, "AcDb3dPolyline");
    // A 66 of 1 says vertex entities follow, which the SEQEND closes.
    dxf.Integer(66, 1);
    dxf.Real(10, 0.0);
    dxf.Real(20, 0.0);
    dxf.Real(30, 0.0);
    dxf.Integer(70, 8);  // 3D, open
    for (const Point3D& point : chain) {
        dxf.Text(0, "VERTEX");
        dxf.HandleOf(5, handle++);
        dxf.HandleOf(330, owner);
        dxf.Text(100, "AcDbEntity");
        dxf.Text(8, "ENGRAVE");
        dxf.Text(100, "AcDbVertex");
        dxf.Text(100, "AcDb3dPolylineVertex");
        dxf.Real(10, point.X);
        dxf.Real(20, point.Y);
        dxf.Real(30, point.Z);
        dxf.Integer(70, 32);  // a 3D polyline's vertex
    }
    dxf.Text(0, "SEQEND");
    dxf.HandleOf(5, handle++);
    dxf.HandleOf(330, owner);
    dxf.Text(100, "AcDbEntity");
    dxf.Text(8, "ENGRAVE");
    return handle;
}

// The root dictionary has no owner and holds one entry, ACAD_GROUP, which points under 350 at the
// group dictionary; that dictionary names the root as its owner.
void Objects(DxfOut& dxf) {
    dxf.Text(0, "SECTION");
    dxf.Text(2, "OBJECTS");
    dxf.Text(0, "DICTIONARY");
    dxf.HandleOf(5, kRootDictionary);
    dxf.HandleOf(330, kNoOwner);
    dxf.Text(100, "AcDbDictionary");
    dxf.Integer(281, 1);
    dxf.Text(3, "ACAD_GROUP");
    dxf.HandleOf(350, kGroupDictionary);
    dxf.Text(0, "DICTIONARY");
    dxf.HandleOf(5, kGroupDictionary);
    dxf.HandleOf(330, kRootDictionary);
    dxf.Text(100, "AcDbDictionary");
    dxf.Integer(281, 1);
    dxf.Text(0, "ENDSEC");
}

std::string BuildDxf(std::span<const std::vector<Point3D>> chains, const ExportOptions& options,
                     bool threeD) {
    // The count matches what the entity loop uses: one handle per drawn 2D chain, or the chain's
    // size plus 2 in 3D. Two drawn 3D chains of 3 points take 10, so the seed is 37.
    unsigned handles = 0;
    for (const std::vector<Point3D>& chain : chains) {
        if (IsDrawn(chain))
            handles += threeD ? static_cast<unsigned>(chain.size()) + 2 : 1;
    }
    DxfOut dxf;
    // The reservation is only a first guess at the size; the string grows past it as needed.
    dxf.Out().reserve(4096 + 48 * chains.size());
    Header(dxf, options, kFirstPolyline + handles);
    dxf.Text(0, "SECTION");
    dxf.Text(2, "CLASSES");
    dxf.Text(0, "ENDSEC");
    Tables(dxf, ViewOf(chains));
    Blocks(dxf);
    dxf.Text(0, "SECTION");
    dxf.Text(2, "ENTITIES");
    unsigned handle = kFirstPolyline;
    // The same IsDrawn test as in the count skips chains here, so the entities use exactly the
    // handles counted.
    for (const std::vector<Point3D>& chain : chains) {
        if (!IsDrawn(chain))
            continue;
        if (threeD)
            handle = Polyline3D(dxf, chain, handle);
        else
            Polyline(dxf, chain, handle++);
    }
    dxf.Text(0, "ENDSEC");
    Objects(dxf);
    dxf.Text(0, "EOF");
    return std::move(dxf.Out());
}

}  // namespace

namespace {

Result<std::string> ChainsToDxf(std::span<const std::vector<Point3D>> chains,
                                const ExportOptions& options, bool threeD) {
    // Coordinates are checked first, so no drawing is built from a value that is not finite.
    if (Status finite = CheckChainsFinite(chains); !finite)
        return finite.Error();
    try {
        return BuildDxf(chains, options, threeD);
    } catch (const Unwritable& unwritable) {
        return unwritable.failure;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large"};
    }
}

}  // namespace

Result<std::string> DrawingToDxf(std::span<const std::vector<Point3D>> chains,
                                 const ExportOptions& options) {
    return ChainsToDxf(chains, options, false);
}

Result<std::string> DrawingToDxf3D(std::span<const std::vector<Point3D>> chains,
                                   const ExportOptions& options) {
    return ChainsToDxf(chains, options, true);
}
