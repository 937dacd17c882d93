run {  
allocate channel c1 type disk format '$TAMBER_HOME\b_%s_%p'; 
set command id to '1:2Nightly0003';
backup incremental level 0
   ( database );set command id to '2:2Nightly0003';

backup full 
   ( archivelog  from time 'Dec 01 2026 10:00:00' until time 'Dec 02 2026 10:00:00' all);
} 