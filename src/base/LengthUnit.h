#pragma once

// The unit a program's lengths are in, and with it every drawing made for it.
enum class LengthUnit { Millimetres, Inches };
