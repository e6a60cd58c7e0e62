#include "imagestore/ImageStoreServices.h"

CImageStoreServices* CImageStoreServices::getInstance() {
    static CImageStoreServices* sInstance = new CImageStoreServices();
    return sInstance;
}
