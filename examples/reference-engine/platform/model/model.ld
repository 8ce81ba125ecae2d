/* The 68000 model: one image in RAM from 0x10000, loaded as the raw bytes objcopy -O binary
 * writes from the first section on. Code and data get segments of their own, so that no segment
 * is writable and executable at once. */
ENTRY(_start)

MEMORY {
  ram (rwx) : ORIGIN = 0x10000, LENGTH = 0xd0000
}

PHDRS {
  text PT_LOAD FLAGS(5);
  data PT_LOAD FLAGS(6);
}

SECTIONS {
  .text : {
    __image_start = .;
    KEEP(*(.text.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > ram :text
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
  } > ram :data
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > ram :data
}
