/*
 * Gives the editor's calls default answers, and makes the editor forget an object that is being
 * destroyed.
 */
#include "propertyeditor/objectep.h"

#include "propertyeditor/editorpropiedades.h"

void CObjectEP::OnAplicarEP(UINT nPagina, LPARAM lParam) { OnAceptarEP(nPagina, lParam); }

void CObjectEP::OnCancelarEP(UINT, LPARAM) {}

void CObjectEP::OnAceptarEP(UINT, LPARAM) {}

LRESULT CObjectEP::OnEstablecePredeterminado(UINT, LPARAM) { return 0; }

CObjectEP::~CObjectEP() { CEditorPropiedades::OlvidarObjeto(this); }
