/*
 * What the stand-in's sources share: the message that liblo.c builds and
 * sends and reading.c reads from received bytes. Either kind goes to
 * lo_message_free, which frees it as one allocation.
 */
#ifndef VARNELO_LIBLO_STAND_IN_H
#define VARNELO_LIBLO_STAND_IN_H

#include <lo/lo.h>
#include <stddef.h>

struct stand_in_message {
    int references; /* as liblo: a bundle holding it adds one */
    char types[64]; /* ",ff..." up to 62 arguments */
    size_t type_count;
    /* A built message: the arguments' bytes as they are sent. */
    unsigned char arguments[62 * 4];
    size_t argument_bytes;
    /* A read message (lo_message_deserialise): one pointer per argument
       to its value in this machine's byte order, in the same allocation
       as the message; NULL for a built message. */
    lo_arg **argv;
};

#endif
