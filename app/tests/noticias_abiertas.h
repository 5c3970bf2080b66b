// The news windows a running workstation has open, in the order of their template.
#pragma once

#include "app/halvarinapp.h"
#include "app/noticias2.h"
#include "app/resource.h"
#include "ui/docview/doctempl.h"

#include <vector>

namespace orv::test {

inline std::vector<CDocumentoNoticias2*> NoticiasAbiertas(const CHalvarinApp& app) {
  std::vector<CDocumentoNoticias2*> docs;
  CDocTemplate* t = app.GetPlantilla(IDR_PLANTILLA_NOTICIAS);
  for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
    if (auto* d = dynamic_cast<CDocumentoNoticias2*>(t->GetNextDoc(pos))) docs.push_back(d);
  return docs;
}

}  // namespace orv::test
