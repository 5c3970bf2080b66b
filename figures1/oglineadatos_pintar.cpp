#include "figures1/oglineadatos.h"

// Scaffold: the paint protocol, the walk and the renderers come next.
void COGLineaDatos::Pintar(CDC*, int, int) {}
void COGLineaDatos::OnHighLight(CDC*, int, int, int) {}
void COGLineaDatos::PintarLineaDatos(CDC*, int, int, int, int) {}
void COGLineaDatos::DibujarFormatoBarra(CDC*, int, int, int, double, double, double, double, int) {}
void COGLineaDatos::DibujarFormatoCandel(CDC*, int, int, double, double, double, double, int) {}
void COGLineaDatos::DibujarFormatoLinea(CDC*, int, int, double, double, double, double) {}
void COGLineaDatos::DibujarFormatoLineaPunteada(CDC*, int, int, double, double, double, double) {}
void COGLineaDatos::DibujarFormatoHistograma(CDC*, int, int, double, double, double, double, double) {}
void COGLineaDatos::DibujarFormatoHistogramaRelleno(CDC*, int, int, double, double, double, double, double) {}
void COGLineaDatos::DibujarFormatoVolumen(CDC*, int, int, double, double, double, double, double) {}
void COGLineaDatos::DibujarFormatoParabolico(CDC*, int, int, int, double, double, double) {}
void COGLineaDatos::DibujarFormatoPuntoFigura(CDC*, int, int, int, int) {}
void COGLineaDatos::DibujarFormatoThreeLineBreak(CDC*, int, int, int) {}
void COGLineaDatos::DibujarFormatoEquiVolumen(CDC*, int, int, int, int, int, double, double, double, double, int) {}
void COGLineaDatos::CrearPens(int) {}
void COGLineaDatos::CrearPensHigh(int) {}
void COGLineaDatos::BorrarPens() {}
