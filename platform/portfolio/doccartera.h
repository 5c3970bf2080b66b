// CDocCartera: the portfolio document (".prf"). It keeps a CCartera; a new portfolio starts
// without cash or movements and takes its window title as its name ("Cartera1"). Saved or opened,
// the portfolio is named as its file, without the extension ("MiCartera" for MiCartera.prf), and
// the file written holds that name; the window's title is the file's name. AgregarMovimiento
// adds a validated movement, marks the document modified and updates the views.
#pragma once

#include "portfolio/cartera.h"
#include "ui/docview/doc.h"

class CDocCartera : public CDocument {
  DECLARE_DYNCREATE(CDocCartera)
public:
  CDocCartera();
  ~CDocCartera() override;

  orv::portfolio::CCartera& GetCartera() { return m_cartera; }
  const orv::portfolio::CCartera& GetCartera() const { return m_cartera; }
  // FALSE (with the reason in *error) when the movement is not valid; nothing changes then.
  BOOL AgregarMovimiento(const orv::portfolio::Movimiento& m, CString* error = nullptr);

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  BOOL OnSaveDocument(const char* lpszPathName) override;
  void DeleteContents() override;
  void SetTitle(const char* lpszTitle) override;
  void Serialize(CArchive& ar) override;

private:
  orv::portfolio::CCartera m_cartera;
};
