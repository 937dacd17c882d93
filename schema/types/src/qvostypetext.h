// How the object type's members reach its statements: names as the server
// reads them (a plain upper-case name as it stands, any other between
// double quotes), sizes only as digits. A value that cannot be written so
// throws qvos::RefusedValue and no statement is built.
#pragma once

#include "plat/admin/qvxnstring.h"

namespace qvos::detail {

// "MAP MEMBER FUNCTION ", "ORDER MEMBER FUNCTION ", "MEMBER PROCEDURE " or
// "MEMBER FUNCTION ", by the method type.
QvxnString MethodKind(const CString& methType);

// A name as the dictionary holds it, as a statement writes it.
QvxnString WrittenStoredName(const CString& stored);

// A name as the user typed it (quoted or not), as a statement writes it.
QvxnString WrittenTypedName(const CString& typed);

// A member's name: as the dictionary holds it while it is unchanged since it
// was read from there, else as typed.
QvxnString WrittenMemberName(const CString& name, const CString& loaded, int existsInDB);

// A datatype of an attribute, parameter or return type: a predefined type
// with its sizes, or [REF ]schema.name of a user-defined one.
QvxnString WrittenDatatype(const CString& schema, const CString& name, const CString& ref, const CString& length,
                           const CString& precision);

// A parameter's mode: empty, IN, OUT or IN OUT (any case, blanks around).
bool IsParameterMode(const CString& mode);

}  // namespace qvos::detail
