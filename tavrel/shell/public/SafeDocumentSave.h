// Writes an XML document so that the named file is either the whole new document or
// left as it was: the text goes to a temporary file beside it, which then replaces it.
#pragma once

#include "CString.h"
#include "XmlDocument.h"

bool SaveDocumentWhole(XmlDocument& document, const CString& path);
