// CEnlaceNoticias: the news document's own link to the data server. The agencies' codes are
// registered through it and the queries go up through it; the ticks of field 1 of an agency code
// come back to it and become news records of the document.
#pragma once

#include "yrbcore/objectyrb.h"

class CDocumentoNoticias;

class CEnlaceNoticias : public CObjectYrb {
  DECLARE_DYNAMIC(CEnlaceNoticias)
public:
  explicit CEnlaceNoticias(CDocumentoNoticias* pDocumento);

  // Each tick of field 1 whose code is one of the document's agencies goes, in batch order, to
  // the document's NewNoticia(code, text); other ticks are ignored.
  void OnTicks(CArrayTick& ticks) override;

private:
  CDocumentoNoticias* m_pDocumento;
};
