#ifndef WIN01_COM_H
#define WIN01_COM_H
#endif
