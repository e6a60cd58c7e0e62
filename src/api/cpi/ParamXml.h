// Saving and loading parameters and tagged values as XML: each value is one
// "param" element (attributes "name" and "datatype", the value as text) under
// its feature's node. A value at its default writes nothing; a missing element
// restores that default on loading.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "api/cpi/ParamBaseTemplate.h"
#include "api/cpi/ParamSimpleBaseTemplate.h"

class XMLNode;
class CParamString;

// The "datatype" text settings files carry: the parameter model's name, and
// for code 10, which the model leaves unnamed, the parameter registry's name
// "UndefinedPreviouslyEChar8"; empty for a code without either.
const char* cplTypeFileName(short code);

XMLNode& operator<<(XMLNode& node, CParamBaseTemplate<float, CNonDualParam<float>>& p);
XMLNode& operator>>(XMLNode& node, CParamBaseTemplate<float, CNonDualParam<float>>& p);
XMLNode& operator<<(XMLNode& node, CParamBaseTemplate<float, CDualParam<float>>& p);
XMLNode& operator>>(XMLNode& node, CParamBaseTemplate<float, CDualParam<float>>& p);
XMLNode& operator<<(XMLNode& node,
                    CParamBaseTemplate<unsigned long, CNonDualParam<unsigned long>>& p);
XMLNode& operator>>(XMLNode& node,
                    CParamBaseTemplate<unsigned long, CNonDualParam<unsigned long>>& p);
XMLNode& operator<<(XMLNode& node, CParamBaseTemplate<short, CNonDualParam<short>>& p);
XMLNode& operator>>(XMLNode& node, CParamBaseTemplate<short, CNonDualParam<short>>& p);
XMLNode& operator<<(XMLNode& node,
                    CParamBaseTemplate<unsigned short, CNonDualParam<unsigned short>>& p);
XMLNode& operator>>(XMLNode& node,
                    CParamBaseTemplate<unsigned short, CNonDualParam<unsigned short>>& p);
XMLNode& operator<<(XMLNode& node, CParamSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>& p);
XMLNode& operator>>(XMLNode& node, CParamSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>& p);
// Text parameters ("String"): an element saved for an emptied text loads as
// the empty text, a missing one as the file default.
class CParamString;
XMLNode& operator<<(XMLNode& node, CParamString& p);
XMLNode& operator>>(XMLNode& node, CParamString& p);

XMLNode& operator<<(XMLNode& node, CAdtTemplate<long>& v);
XMLNode& operator>>(XMLNode& node, CAdtTemplate<long>& v);
XMLNode& operator<<(XMLNode& node, CAdtTemplate<unsigned long>& v);
XMLNode& operator>>(XMLNode& node, CAdtTemplate<unsigned long>& v);
XMLNode& operator<<(XMLNode& node, CAdtTemplate<unsigned short>& v);
XMLNode& operator>>(XMLNode& node, CAdtTemplate<unsigned short>& v);
XMLNode& operator<<(XMLNode& node, CAdtTemplate<long long>& v);
XMLNode& operator>>(XMLNode& node, CAdtTemplate<long long>& v);
XMLNode& operator<<(XMLNode& node, CAdtTemplate<short>& v);
XMLNode& operator>>(XMLNode& node, CAdtTemplate<short>& v);
XMLNode& operator<<(XMLNode& node, CAdtTemplate<float>& v);
XMLNode& operator>>(XMLNode& node, CAdtTemplate<float>& v);
XMLNode& operator<<(XMLNode& node, CAdtSimpleTemplate<bool>& v);
XMLNode& operator>>(XMLNode& node, CAdtSimpleTemplate<bool>& v);
// Datatype "String". An element present without text loads as the empty text.
XMLNode& operator<<(XMLNode& node, CAdtSimpleTemplate<std::string>& v);
XMLNode& operator>>(XMLNode& node, CAdtSimpleTemplate<std::string>& v);
