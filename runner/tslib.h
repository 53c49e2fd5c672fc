#ifndef TSLIB_H
#define TSLIB_H
#endif
