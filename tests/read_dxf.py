"""Reads a DXF file back with ezdxf and prints what a CAD program would see.

    /usr/bin/python3 read_dxf.py FILE

Prints "insunits N", then one line per entity of the model space:
"LWPOLYLINE layer open|closed x1 y1 x2 y2 ...", "POLYLINE3D layer
open|closed x1 y1 z1 x2 y2 z2 ..." (numbers in their shortest round-trip
form) or "OTHER type", then "problem: ..." for every warning the
reader logged and every error its auditor found. Exits 0 when the file was
read, 1 when it could not be, 77 when ezdxf is missing.
"""
import logging
import sys

try:
    import ezdxf
except ImportError:
    print("python3-ezdxf is not installed")
    sys.exit(77)


class Collect(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(record.getMessage())


def main(path):
    collected = Collect()
    logging.getLogger("ezdxf").addHandler(collected)
    try:
        doc = ezdxf.readfile(path)
    except (IOError, ezdxf.DXFError) as error:
        print(f"unreadable: {error}")
        return 1
    auditor = doc.audit()
    print(f"version {doc.dxfversion}")
    print(f"insunits {doc.header.get('$INSUNITS', 'none')}")
    for entity in doc.modelspace():
        if entity.dxftype() == "LWPOLYLINE":
            points = " ".join(f"{x!r} {y!r}" for x, y in entity.get_points("xy"))
            shape = "closed" if entity.closed else "open"
            print(f"LWPOLYLINE {entity.dxf.layer} {shape} {points}")
        elif entity.dxftype() == "POLYLINE" and entity.is_3d_polyline:
            points = " ".join(f"{x!r} {y!r} {z!r}" for x, y, z in entity.points())
            shape = "closed" if entity.is_closed else "open"
            print(f"POLYLINE3D {entity.dxf.layer} {shape} {points}")
        else:
            print(f"OTHER {entity.dxftype()}")
    for message in collected.messages:
        print(f"problem: {message}")
    for error in auditor.errors:
        print(f"problem: audit error {error.code}: {error.message}")
    for fix in auditor.fixes:
        print(f"problem: audit fix {fix.code}: {fix.message}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
